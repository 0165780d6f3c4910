#pragma once

// Resource ids shared by velmora.rc and the code that loads the resources.
#define VELMORA_STEAM_ICON 1
