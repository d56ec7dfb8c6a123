#pragma once
// Where fresh memory comes from huge pages. The heap asks the system for huge pages (2 MiB) for
// all its memory (heap/HeapSettings.c): a level read in one go takes its tens of megabytes of
// records in 512 times fewer page faults. Outside such a read they cost more than they give: a
// huge page must be found whole and cleared whole for a few small blocks, and on a virtual
// machine the system often finds one only in memory its host took back, which the host must then
// give again page by page (a rebuild of the whole level that took 40 ms took 100 to 250 ms one
// time in three). So the process takes small pages (4 KiB) but while it reads a level's archive
// form, which takes its records in one go (a read of the text form, slower per record, gains
// nothing from them).
//
// The switch is the process's own (prctl PR_SET_THP_DISABLE): memory already in huge pages keeps
// them, and a system without huge pages, or without the switch, is left as it is.

// While one lives, fresh memory may come in huge pages; the first one made switches them on for
// the process and the last one to go switches them off. Any thread may make one.
class CHugePagesScope {
public:
    CHugePagesScope();
    ~CHugePagesScope();
    CHugePagesScope(const CHugePagesScope&) = delete;
    CHugePagesScope& operator=(const CHugePagesScope&) = delete;
};
