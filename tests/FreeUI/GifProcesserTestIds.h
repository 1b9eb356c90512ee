#pragma once
// Pictures compiled into the rich-edit test programs. The face id is used
// with two resource types, which name different pictures.
#define IDR_TEST_FACE 101
#define IDR_TEST_STILL 102
