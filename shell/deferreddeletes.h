#pragma once

// Deletions asked for with deleteLater that no event loop will run any more: main calls this
// after its event loop has ended and the plug-ins are unloaded, before the application object
// goes. A window plug-in that is unloaded at shut-down gives its window up with deleteLater,
// from the GUI thread or its own, after the loop has returned; without this its window (and
// whatever it holds) would never be destroyed.
void RunDeferredDeletes();
