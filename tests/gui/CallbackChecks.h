// Checks inside a timer callback that answers a modal window. A QtTest check there would only
// return from the callback and leave the window waiting until the time limit; these end the test
// program at once with the failed condition.
#pragma once

#include <QtGlobal>

#define CALLBACK_VERIFY(condition)                                                                 \
    do {                                                                                           \
        if (!(condition))                                                                          \
            qFatal("%s:%d: check failed in a timer callback: %s", __FILE__, __LINE__, #condition); \
    } while (false)

#define CALLBACK_COMPARE(actual, expected) CALLBACK_VERIFY((actual) == (expected))
