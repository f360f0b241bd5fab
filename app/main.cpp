#include "app/Application.h"

int main(int argc, char** argv) { return lyr::RunApplication(argc, argv); }
