#pragma once

// The floor reaching the roof: the platform interfaces lie beneath the program's assembly. The
// layer check must fail on this file too.
#include "app/builder.h"
