// rob_soak: the component under load with the virtual controller's fault
// injection on, for a given time; prints its counts and memory and fails when an
// invariant is broken.
//   rob_soak [--threads N] [--objects M] [--controllers K] [--seconds S] [--no-faults]
#include <CLI/CLI.hpp>

#include <iostream>

#include "tools/kelvo/ComponentHost.h"
#include "tools/soak/Soak.h"

int main(int argc, char** argv) {
  rob::soak::SoakOptions options;
  bool noFaults = false;
  CLI::App app{"Runs the component under load against faulty virtual controllers and checks what must hold."};
  app.add_option("--threads", options.threads, "client threads")->check(CLI::Range(1, 256));
  app.add_option("--objects", options.objects, "shared objects")->check(CLI::Range(1, 256));
  app.add_option("--controllers", options.controllers, "virtual controllers")->check(CLI::Range(1, 64));
  app.add_option("--seconds", options.seconds, "how long the clients run")->check(CLI::Range(0.1, 86400.0));
  app.add_flag("--no-faults", noFaults, "run without fault injection");
  CLI11_PARSE(app, argc, argv);
  if (noFaults) options.faults = rob::vc::FaultSettings{};

  rob::kelvo::ComApartment apartment;
  rob::kelvo::BuiltInController controller;
  if (FAILED(apartment.result()) || FAILED(controller.result())) {
    std::cerr << "rob_soak: the component model or the virtual controller is not available\n";
    return 2;
  }
  const rob::soak::SoakReport report = rob::soak::RunSoak(options);
  rob::soak::Print(std::cout, options, report);
  return report.Holds(options) ? 0 : 1;
}
