/*
 * Hands the command line to RunApplication and returns its result as the exit code.
 */
#include "app/Application.h"
#include "app/ShownReport.h"

int main(int argc, char** argv) { return lyr::RunApplication(argc, argv, lyr::ExitWhenShownFromEnvironment()); }
