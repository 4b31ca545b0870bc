// Room a row sink lends a streamed run, so that the run writes its rows' bytes straight into the
// sink's own buffer instead of handing each row over to be copied there.
#pragma once

#include <cstddef>

namespace lettering {

// A TRowSink that gathers the rows' bytes in a buffer of its own may also be a TRowRoom: the run
// then writes each row there at once (its Indent blanks, Cells and Padding blanks; no line end)
// instead of calling PutRow. RowRoom answers room for at least bytes bytes, or nullptr when the
// sink takes this row by PutRow; RowWritten takes the row written there up to end, and answers
// false to stop the run, as PutRow does.
class TRowRoom {
public:
    virtual ~TRowRoom() = default;
    virtual char* RowRoom(size_t bytes) = 0;
    virtual bool RowWritten(char* end) = 0;
};

}  // namespace lettering
