#pragma once

#include "platform/uikit/ViewController.h"

// A blank screen: the right-hand column of the tablet split screen until a detail is opened there.
class EmptyVC : public ui::ViewController {};
