/*
 * Defines the virtual destructor of the named bitmap in one place.
 */
#include "CNamedBitmap.h"

CNamedBitmap::~CNamedBitmap() = default;
