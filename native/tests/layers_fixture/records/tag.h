#pragma once

// An upward include: records lies beneath db. The layer check must fail on this file.
#include "db/pool.h"
