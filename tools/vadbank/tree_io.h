// Turning a bank source into a data tree (tree_build.h) and a data tree back
// into a source (tree_dump.h).
#pragma once

#include "tree_build.h"
#include "tree_dump.h"
