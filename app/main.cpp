// courier-drive's entry point; everything happens in RunApp.
#include "app/App.h"

int main(int argc, char** argv) { return courier::RunApp(argc, argv); }
