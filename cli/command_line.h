#pragma once
// vurizazo-cli, the command-line front end of Vurizazo. It reads what it is
// asked (one date, today, three raw integers, a batch of lines, or a year for
// the calendar), checks it, lets the library read each date, and writes the
// answers as Russian text, JSON or CSV. Diagnostics go to stderr in English.
//
// Exit status: kExitOk when everything was answered; kExitDataFailed when a
// date, a year or any batch line could not be read (the others are still
// answered); kExitUsage for a usage error, a file that cannot be read, or output
// that cannot be written.

namespace cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitDataFailed = 1;
inline constexpr int kExitUsage = 2;

int Run(int argc, char** argv);

}  // namespace cli
