// Reading, writing and listing files; the save folder tree.
#pragma once

#include <ctime>

// The largest text a data file may hold; anything bigger is refused as damaged.
#define MAX_DATA_FILE_SIZE (256L * 1024 * 1024)

const char *getFileLocation(const char *filename);
char *readFile(const char *filename);
char *readCompressedFile(const char *filename);
int writeFile(const char *filename, const char *data);
int fileExists(const char *filename);
// The size of the file in bytes, -1 when it can't be told.
long getFileSize(const char *filename);
// Start-up: a write beyond the process's file-size limit fails instead of
// ending the program (the signal it raises is ignored).
void initFileWrites(void);
time_t getFileModTime(const char *filename);
char **getFiles(const char *dir, int *count);
int deleteFile(const char *filename);
int renameFile(const char *src, const char *dest);
void createSaveFolders(void);
void createSaveFolderPath(const char *path);
void createTempFolder(void);
// 1 when path is a folder of this user's own, not a link to one nor a folder
// of somebody else; the shared temporary folder is used only then.
int isOwnFolder(const char *path);
int compareStrings(const void *a, const void *b);

// Frees what getFiles returned.
void freeFiles(char **files, int count);
