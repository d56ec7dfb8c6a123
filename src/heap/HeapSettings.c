/* The settings of the programs' heap allocator, read by jemalloc when the first block is taken.
 *
 * A large level is tens of megabytes of small records, read in one go. Taken from 4 KiB pages,
 * every fresh page costs the kernel a fault; on a virtual machine that cost is what a load, a
 * store or an undo snapshot spends most of its time on. On transparent huge pages (2 MiB) the
 * same memory takes 512 times fewer faults. The kernel's "madvise" mode, the default of most
 * systems, gives huge pages only to memory that asks for them: "thp:always" asks for them for
 * every block of the heap, the allocator's own bookkeeping included. The process itself takes
 * them only while it reads a level's archive form (framework/HugePages.h): elsewhere a fresh huge
 * page costs more than the small pages it replaces.
 *
 * Each arena then holds whole huge pages of its own; four arenas (instead of four per core) keep
 * the editor's many threads (the visibility workers, the driver's) from holding tens of megabytes
 * more than they use, and run as fast.
 *
 * The small blocks of one size are cut from slabs sixteen times the default size: a load takes
 * hundreds of thousands of records in a row, and each new slab costs the allocator more than the
 * blocks it hands out (a sixth fewer instructions for the whole load of a level). A slab only
 * partly used holds no more memory for it: its pages untouched are not taken. */
const char* malloc_conf = "thp:always,metadata_thp:always,narenas:4,slab_sizes:1-4096:16";
