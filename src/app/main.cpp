// The configurator's entry point.
#include "app/RunConfigurator.h"

int main(int argc, char *argv[]) { return fendrel::app::RunConfigurator(argc, argv); }
