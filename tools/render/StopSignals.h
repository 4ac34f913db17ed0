// How the renderer ends on signals: a stop request finishes the output with the frames drawn, a
// later one ends at once, and a fatal one still removes the staged output.
#pragma once

namespace vtool {

// SIGINT, SIGTERM and SIGHUP ask the run to stop (RequestStop, with exit status 128 + the
// signal's number). The same signals again within 2 s are that request repeated: timeout(1)
// signals the child and then its whole group, and a terminal's Ctrl-C reaches every process of
// the pipeline. A stop signal after that ends the process at once; it, a fatal signal (SIGSEGV,
// SIGBUS, SIGFPE, SIGILL, SIGABRT) and an exit without unwinding remove the staged output first.
void InstallStopSignals();

}  // namespace vtool
