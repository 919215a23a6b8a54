/*
 * Passes the command-line arguments to qv::Main and returns its result as the program's exit
 * status.
 */
#include "startup.h"

int main(int argc, char** argv) { return qv::Main(argc, argv); }
