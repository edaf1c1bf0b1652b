#pragma once
// Loads vorn-webengine.so on first use: from the folder of the executable, else from the folder it is
// installed in. Only these two files are ever loaded.
#include "IWebPageView.h"

namespace WebEngineModule {

// A new page view, or nullptr (with the reason in *error) when the module cannot be loaded.
IWebPageView* CreateView(QWidget* parent, IWebPageHost& host, QString* error);

}
