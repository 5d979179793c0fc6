// The gameshell command line: parses the options, then runs the shell or the subcommand asked for.
// main() is only this call, so harnesses that prepare the process first (a crash test installing its
// fault hook) run exactly what the shipped executable runs.
#pragma once

namespace gameshell {

// The process exit status.
int RunCommandLine(int argc, char** argv);

}  // namespace gameshell
