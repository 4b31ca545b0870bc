// The error the engine raises when an operation stops on something the user must see.
#pragma once

#include <stdexcept>

namespace lettering {

// Raised by operations that stop on an error the user must see (a file that cannot be written, a
// colour text that is not a colour).
class TEngineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace lettering
