#pragma once

#include "SiteApply.h"

// The reach step that runs ombrin-reach, as Linux has it.
const ReachStep& HelperReachStep();
