#pragma once

// Every action in one include, for screens that build animations.
#include "engine/core/actions/Action.h"
#include "engine/core/actions/ActionManager.h"
#include "engine/core/actions/Animate.h"
#include "engine/core/actions/CompositeActions.h"
#include "engine/core/actions/EaseActions.h"
#include "engine/core/actions/InstantActions.h"
#include "engine/core/actions/IntervalActions.h"
