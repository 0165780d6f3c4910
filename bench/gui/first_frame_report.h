#pragma once

// Prints "<name> first_frame_ms=<ms since the process was created> private_mb=<private bytes in MiB>" and,
// when the process was started with --hold, waits a moment so that a tool can read its memory from outside
// (Wine reports no private bytes).
void report_first_frame(const char* name);
