#pragma once
// The operations of `qzbench apply` are the editor's table of editing operations.

#include "operations/ApplyOperations.h"  // IWYU pragma: export
