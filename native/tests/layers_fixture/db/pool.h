#pragma once

#include "records/tag.h"
