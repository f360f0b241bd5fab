#pragma once
// The calls the store makes into the layers above it. Each layer installs its
// implementation at start-up (app/CompositionRoot.cpp); until then every call
// answers as if that layer were absent. docs/hooks.md lists the slots.

#include "store/hooks/NotationLayoutHooks.h"
#include "store/hooks/ScoreApiHooks.h"
#include "store/hooks/ScoreFileHooks.h"
#include "store/hooks/ScoreMidiHooks.h"
#include "store/hooks/ScoreObjectHooks.h"
