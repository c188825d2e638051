/*
 * Hands the command line to lb::RunApp and returns its result as the exit code.
 */
#include "app/app.h"

int main(int argc, char** argv) { return lb::RunApp(argc, argv); }
