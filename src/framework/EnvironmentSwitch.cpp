/*
 * Tells whether an environment variable is set to something other than "" or "0".
 */
#include "framework/EnvironmentSwitch.h"

#include <cstdlib>
#include <cstring>

bool EnvironmentSwitchOn(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
}
