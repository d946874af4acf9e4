#pragma once

// Shared harness for plug-in and system tests (filled in with the plug-in loader).
