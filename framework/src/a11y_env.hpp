#pragma once

namespace fw {

// Keeps the web processes off the accessibility bus when the user has
// switched accessibility off, before any web process starts.
void keep_accessibility_off_when_asked();

}  // namespace fw
