// The program's entry point.
#include "app/StartUp.h"

int main(int argc, char** argv) { ShutDown(ExitStatusOf(RunMain(argc, argv))); }
