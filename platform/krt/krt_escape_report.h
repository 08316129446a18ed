#pragma once

// The teller of escapes in place (krt_entry.h), standard error's when none was installed: a
// teller installed later may tell after it.

#include "krt/krt_entry.h"

KRT_ESCAPE_REPORT KRT_GetEscapeReport() noexcept;
