#include "common.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <zlib.h>

#include "system/files.h"
#include "system/util.h"

#define SAVE_DIR "saves"
#define TEMP_DIR "/tmp/" GAME_NAME

static char pathBuffer[MAX_FILENAME_LENGTH];

static int exists(const char *filename)
{
	struct stat st;

	return stat(filename, &st) == 0;
}

[[noreturn]] static void fatalNoSuchFile(const char *filename)
{
	fatalCritical("No such file '%s'", filename);
}

static const char *resolve(const char *filename)
{
	pathBuffer[0] = '\0';

	if (exists(filename))
	{
		return filename;
	}

	if (snprintf(pathBuffer, sizeof(pathBuffer), "data/%s", filename) >= (int)sizeof(pathBuffer))
	{
		fatalCritical("File name too long: '%.64s...'", filename);
	}

	if (exists(pathBuffer))
	{
		return pathBuffer;
	}

	// Named where the player would look for it: a name that already points
	// into the data folder is not reported as "data/data/...".
	fatalNoSuchFile(strncmp(filename, "data/", 5) == 0 ? filename : pathBuffer);
}

const char *getFileLocation(const char *filename)
{
	return resolve(filename);
}

// Opens a regular file for reading and tells its size; NULL for anything that
// is not a readable regular file of a sane size.
static FILE *openRegularFile(const char *path, long *size)
{
	struct stat st;
	FILE *fp;

	if (stat(path, &st) != 0 || !S_ISREG(st.st_mode))
	{
		LOG_WARN("'%s' is not a regular file", path);
		return NULL;
	}

	fp = fopen(path, "rb");

	if (fp == NULL)
	{
		return NULL;
	}

	if (fseek(fp, 0, SEEK_END) != 0 || (*size = ftell(fp)) < 0 || *size > MAX_DATA_FILE_SIZE || fseek(fp, 0, SEEK_SET) != 0)
	{
		LOG_WARN("Can't take the size of '%s'", path);
		fclose(fp);
		return NULL;
	}

	return fp;
}

char *readFile(const char *filename)
{
	const char *path = resolve(filename);
	long size = 0;
	char *buffer;
	FILE *fp = openRegularFile(path, &size);

	if (fp == NULL)
	{
		return NULL;
	}

	buffer = (char *)calloc(1, (size_t)size + 1);

	if (buffer == NULL)
	{
		fatalCritical("Failed to allocate %ld bytes for '%s'", size + 1, path);
	}

	if (fread(buffer, 1, (size_t)size, fp) != (size_t)size)
	{
		LOG_WARN("Failed to read '%s'", path);
		free(buffer);
		buffer = NULL;
	}

	fclose(fp);

	return buffer;
}

static uint32_t readUint32LE(const unsigned char *b)
{
	return (uint32_t)b[0] | ((uint32_t)b[1] << 8) | ((uint32_t)b[2] << 16) | ((uint32_t)b[3] << 24);
}

char *readCompressedFile(const char *filename)
{
	const char *path = resolve(filename);
	unsigned char header[8];
	unsigned char *compressed = NULL;
	char *text = NULL;
	uLongf destLen;
	uint32_t length, compressedLength;
	long size = 0;
	int result;
	FILE *fp = openRegularFile(path, &size);

	if (fp == NULL)
	{
		return NULL;
	}

	if (size < 8 || fread(header, 1, 8, fp) != 8)
	{
		LOG_ERROR("'%s' is too short to be a compressed file", path);
		fclose(fp);
		return NULL;
	}

	length = readUint32LE(header);
	compressedLength = readUint32LE(header + 4);

	// The stream must fit in the file, and zlib never expands data by more
	// than a factor of about a thousand.
	if ((long)compressedLength > size - 8 || compressedLength == 0 || (uint64_t)length > (uint64_t)compressedLength * 1032 + 64 || length > MAX_DATA_FILE_SIZE)
	{
		LOG_ERROR("'%s' is damaged: header gives %u bytes compressed, %u bytes whole, file is %ld bytes", path, compressedLength, length, size);
		fclose(fp);
		return NULL;
	}

	compressed = (unsigned char *)malloc((size_t)compressedLength);
	text = (char *)calloc(1, (size_t)length + 1);

	if (compressed == NULL || text == NULL)
	{
		fatalCritical("Failed to allocate memory for '%s'", path);
	}

	if (fread(compressed, 1, compressedLength, fp) != compressedLength)
	{
		LOG_ERROR("Failed to read '%s'", path);
		free(compressed);
		free(text);
		fclose(fp);
		return NULL;
	}

	fclose(fp);

	destLen = length;
	result = uncompress((Bytef *)text, &destLen, compressed, compressedLength);
	free(compressed);

	if (result != Z_OK || destLen != length)
	{
		LOG_ERROR("'%s' is damaged: decompression gave %lu of %u bytes (zlib %d)", path, (unsigned long)destLen, length, result);
		free(text);
		return NULL;
	}

	text[length] = '\0';

	LOG_DEBUG("Decompressed '%s' %ld -> %ld", filename, (long)compressedLength, (long)length);

	return text;
}

static int writeWhole(FILE *fp, const char *data)
{
	size_t length = strlen(data);
	int ok = fwrite(data, 1, length, fp) == length && fputc('\n', fp) != EOF;

	ok = fflush(fp) == 0 && ok;
	ok = !ferror(fp) && ok;

	return ok;
}

// The temporary file beside a file being replaced is made anew: whatever
// stands under its name (a link planted there to have the save written
// through it, a file left by an earlier failure) is removed first, and the
// file is created exclusively, never through a link.
static FILE *createFreshFile(const char *path)
{
	int fd;
	FILE *fp;

	if (unlink(path) != 0 && errno != ENOENT)
	{
		LOG_WARN("Can't remove '%s' to write it anew: %s", path, strerror(errno));
		return NULL;
	}

	fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);

	if (fd < 0)
	{
		LOG_WARN("Can't create '%s': %s", path, strerror(errno));
		return NULL;
	}

	fp = fdopen(fd, "wb");

	if (fp == NULL)
	{
		close(fd);
		unlink(path);
	}

	return fp;
}

int writeFile(const char *filename, const char *data)
{
	struct stat st;
	FILE *fp;
	char *tmp;
	int ok;

	// Something that is not a plain file (a device, a pipe) is written in
	// place. A link is not followed: like a plain file, it is replaced.
	if (lstat(filename, &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
	{
		fp = fopen(filename, "wb");

		if (fp == NULL)
		{
			return 0;
		}

		ok = writeWhole(fp, data);
		ok = (fclose(fp) == 0) && ok;

		return ok;
	}

	// A plain file is written beside its old self and then renamed over it, so
	// that a crash or a full disk leaves either the old file or the new one whole.
	tmp = buildFormattedString("%s.new", filename);
	fp = createFreshFile(tmp);

	if (fp == NULL)
	{
		free(tmp);
		return 0;
	}

	ok = writeWhole(fp, data);
	ok = (fsync(fileno(fp)) == 0) && ok;
	ok = (fclose(fp) == 0) && ok;

	if (ok)
	{
		ok = rename(tmp, filename) == 0;
	}

	if (!ok)
	{
		unlink(tmp);
	}

	free(tmp);

	return ok;
}

int fileExists(const char *filename)
{
	return exists(filename);
}

long getFileSize(const char *filename)
{
	struct stat st;

	if (stat(filename, &st) != 0)
	{
		return -1;
	}

	return (long)st.st_size;
}

void initFileWrites(void)
{
	// Beyond a file-size limit the kernel would end the program halfway
	// through a save; ignored, the write fails, the temporary file is removed
	// and the failure is reported like any other.
	signal(SIGXFSZ, SIG_IGN);
}

time_t getFileModTime(const char *filename)
{
	struct stat st;

	if (stat(filename, &st) == 0)
	{
		return st.st_mtime;
	}

	return 0;
}

int compareStrings(const void *a, const void *b)
{
	return strcmp(*(const char *const *)a, *(const char *const *)b);
}

char **getFiles(const char *dir, int *count)
{
	const char *path = resolve(dir);
	struct dirent *ent;
	char **filenames;
	int i, n;
	DIR *d;

	*count = 0;

	d = opendir(path);

	if (d == NULL)
	{
		return NULL;
	}

	n = 0;

	while ((ent = readdir(d)) != NULL)
	{
		if (ent->d_name[0] != '.')
		{
			n++;
		}
	}

	if (n == 0)
	{
		closedir(d);
		return NULL;
	}

	filenames = (char **)calloc((size_t)n, sizeof(char *));

	if (filenames == NULL)
	{
		fatalCritical("Failed to allocate file list of '%s'", path);
	}

	rewinddir(d);

	i = 0;

	while (i < n && (ent = readdir(d)) != NULL)
	{
		if (ent->d_name[0] != '.')
		{
			filenames[i] = (char *)calloc(1, MAX_FILENAME_LENGTH);

			if (filenames[i] == NULL)
			{
				fatalCritical("Failed to allocate file list of '%s'", path);
			}

			copyText(filenames[i], ent->d_name, MAX_FILENAME_LENGTH);
			i++;
		}
	}

	closedir(d);

	*count = i;

	qsort(filenames, (size_t)i, sizeof(char *), compareStrings);

	return filenames;
}

void freeFiles(char **files, int count)
{
	for (int i = 0; i < count; i++)
	{
		free(files[i]);
	}

	free(files);
}

int deleteFile(const char *filename)
{
	struct stat st;

	if (lstat(filename, &st) != 0)
	{
		return 1;
	}

	return unlink(filename) == 0;
}

int renameFile(const char *src, const char *dest)
{
	struct stat st;

	// Without a source there is nothing to put in the destination's place, and
	// the destination must be kept: it may be the last good save.
	if (lstat(src, &st) != 0)
	{
		return 0;
	}

	// rename replaces an existing destination in one step.
	return rename(src, dest) == 0;
}

void createSaveFolderPath(const char *path)
{
	char buffer[MAX_FILENAME_LENGTH];
	size_t i, length;

	if (strlen(path) >= sizeof(buffer))
	{
		fatalError("Failed to create save dir '%s'.", path);
	}

	copyText(buffer, path, sizeof(buffer));
	length = strlen(buffer);

	for (i = 1; i <= length; i++)
	{
		if (buffer[i] == '/' || buffer[i] == '\0')
		{
			char c = buffer[i];

			buffer[i] = '\0';

			if (mkdir(buffer, 0775) != 0 && errno != EEXIST)
			{
				fatalError("Failed to create save dir '%s'.", buffer);
			}

			buffer[i] = c;
		}
	}
}

void createSaveFolders(void)
{
	struct stat st;
	char *path;
	int i;

	if (stat(SAVE_DIR, &st) != 0)
	{
		LOG_INFO("Saves folder not found. I am going to create it.");
		createSaveFolderPath(SAVE_DIR);
	}

	for (i = 0; i < NUM_SAVE_SLOTS; i++)
	{
		path = buildFormattedString("%s/%d", SAVE_DIR, i);
		createSaveFolderPath(path);
		free(path);
	}

	app.saveDir = SAVE_DIR;
}

int isOwnFolder(const char *path)
{
	struct stat st;

	return lstat(path, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid();
}

void createTempFolder(void)
{
	mkdir(TEMP_DIR, 0775);

	// The folder is shared by every user of the machine: use it only when it
	// is a real folder of our own, not a link or somebody else's.
	if (!isOwnFolder(TEMP_DIR))
	{
		LOG_WARN("'%s' is not a folder of ours; no screenshots will be taken", TEMP_DIR);
		dev.screenshotFolder = NULL;
		return;
	}

	dev.screenshotFolder = TEMP_DIR;
}
