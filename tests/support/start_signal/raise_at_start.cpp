// Preloaded into the program by tests (LD_PRELOAD): its start-up code raises
// the signal named by KETRANO_RAISE_AT_START (a number) while the shared
// libraries start, after the program's pre-initialisation and before main.
#include <csignal>
#include <cstdlib>

namespace {

[[gnu::constructor]] void raise_at_start()
{
  if (const char* number = std::getenv("KETRANO_RAISE_AT_START"))
    std::raise(std::atoi(number));
}

}  // namespace
