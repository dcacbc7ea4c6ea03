#pragma once

namespace rembrix::bench {

// The first argument that makes a benchmark program run as a probe: one start of the program
// (or of a bare window), reporting on standard output as things happen.
inline constexpr const char* kProbeArgument = "--probe";

// Runs one start. The argument after kProbeArgument names the scene: "bare" or "home",
// optionally with "+idle" to wait for quiet and measure it; "editing", "exam" and "stats"
// (always with "+idle") first move the program to that page. Lines written:
//   window              the window's first frame
//   content <peak kB>   the first frame that shows the home page's content
//   idle <cpu s> <frames> <wall s>   CPU time and frames over a stretch of idleness
//   closing             the window is about to be closed; the process then quits
int runProbe(int argc, char** argv);

} // namespace rembrix::bench
