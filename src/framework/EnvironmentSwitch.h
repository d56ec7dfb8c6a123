#pragma once
// The switches the test runs set in the environment (QZ_CHECK_READY_SNAPSHOT and the others): a
// switch is on when its variable is set to anything but "" or "0". Read at each use.

// Whether the environment variable name is set to something other than "" and "0".
[[nodiscard]] bool EnvironmentSwitchOn(const char* name);
