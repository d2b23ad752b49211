/*
 * Passes the command line to runGame and does nothing else itself.
 */
#include "system/init.h"

int main(int argc, char *argv[])
{
	runGame(argc, argv);
}
