#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace quorvel::tree {

// Storage for the green elements of one build. A parse makes hundreds of thousands of small
// elements that usually live and die together; carving them out of large slabs instead of
// allocating each one keeps them close in memory and makes building and freeing cheap.
//
// Each slab is aligned to its own size, so an element finds its slab from its own address. A
// slab counts the elements it holds and is freed with the last of them, whichever tree they
// ended up in; while a builder fills a slab it holds the slab too. Elements too large for a
// slab come from the heap (the caller then allocates them itself).
//
// The slabs of a large build are carved out of blocks of one huge page each, which the
// operating system is asked to back as such: the tree of a large source fills megabytes that
// would otherwise cost a page fault every 4 KiB. A block is freed with the last of its slabs.
class GreenSlabs {
public:
  static constexpr std::size_t kSlabSize = std::size_t{32} * 1024;
  // Larger elements are not put in slabs, so that little of a slab is left unused.
  static constexpr std::size_t kMaxElement = kSlabSize / 8;
  static constexpr std::size_t kBlockSize = std::size_t{2} * 1024 * 1024;

  // `in_blocks`: carve the slabs out of huge-page blocks (for large builds only: a block is
  // mostly left empty by a small one).
  explicit GreenSlabs(bool in_blocks = false) : in_blocks_(in_blocks) {}
  GreenSlabs(const GreenSlabs&) = delete;
  GreenSlabs& operator=(const GreenSlabs&) = delete;
  ~GreenSlabs();

  // Room for one element of `bytes` bytes (aligned to 8), or null when it is too large for a
  // slab. The element must later be given up with `release`. Called for every element of a
  // build, so the common case (room left in the current slab) is inline.
  void* allocate(std::size_t bytes) {
    bytes = (bytes + 7) & ~std::size_t{7};
    if (current_ != nullptr && bytes <= kMaxElement && used_ + bytes <= kSlabSize) [[likely]] {
      void* element = reinterpret_cast<char*>(current_) + used_;
      used_ += bytes;
      ++allocated_;
      return element;
    }
    return allocate_in_new_slab(bytes);
  }

  // Gives up an element that `allocate` made room for; the last one frees its slab.
  static void release(const void* element) { release_many(slab_of(element), 1); }

  // The slab that holds an element; elements of one slab can be given up together.
  static const void* slab_of(const void* element) {
    return reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(element) &
                                         ~(std::uintptr_t{kSlabSize} - 1));
  }
  // Gives up `count` elements of the slab `slab` (as found by slab_of).
  static void release_many(const void* slab, std::uint32_t count);

private:
  struct Slab;
  struct Block;
  // `allocate` when the current slab has no room (or there is none yet): `bytes` is rounded.
  [[gnu::noinline]] void* allocate_in_new_slab(std::size_t bytes);
  // Hands the slab being filled over to its elements.
  void close_current();
  // Storage for a new slab: its own, or the next one of the current block.
  void* new_slab_storage(Block*& block);
  // Hands the block being carved over to its slabs.
  void close_block();
  // Frees a slab whose last element is gone.
  static void free_slab(Slab* slab);
  // Gives up `count` of a block's counts; the last one frees the block.
  static void release_block(Block* block, std::uint32_t count);

  Slab* current_ = nullptr;
  std::size_t used_ = 0;        // bytes of the current slab in use, its header included
  std::uint32_t allocated_ = 0; // elements carved out of the current slab
  bool in_blocks_ = false;
  Block* block_ = nullptr;   // the block being carved, in block mode
  std::uint32_t carved_ = 0; // slabs carved out of it
};

} // namespace quorvel::tree
