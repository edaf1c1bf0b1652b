/*
 * Holds the virtual destructor, so derived figures can be deleted through CMapFigure.
 */
#include "CMapFigure.h"

CMapFigure::~CMapFigure() = default;
