// The hex view as assistive technology reads it: a named, read-only text
// whose text is the rows in view and whose caret stands on the caret's byte.
#pragma once

// Makes every hex view answer with that interface from now on.
void InstallHexViewAccessible();
