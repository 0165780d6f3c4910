#pragma once

// Prints "<name> first_frame_ms=<ms since the process was created> private_mb=<private bytes / 2^20>".
void report_first_frame(const char* name);
