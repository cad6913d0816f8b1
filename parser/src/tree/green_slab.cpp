#include "tree/green_slab.hpp"

#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace quorvel::tree {

// A slab starts with its count of live elements and the block it was carved out of (null for
// a slab allocated alone). While a builder fills it the count carries kHold on top of the
// elements, so that elements given up early never bring it to zero.
struct GreenSlabs::Slab {
  std::atomic<std::uint32_t> live;
  Block* block;
};

// A block counts its live slabs the same way, with kHold while a builder carves it.
struct GreenSlabs::Block {
  std::atomic<std::uint32_t> slabs;
  void* memory;
};

namespace {

constexpr std::uint32_t kHold = std::uint32_t{1} << 30;
constexpr std::size_t kAlign = 8;
constexpr std::size_t kHeader = 16;

constexpr std::size_t round_up(std::size_t n) {
  return (n + kAlign - 1) & ~(kAlign - 1);
}

// Asks for huge pages behind a block; only a hint, ignored where the system has none.
void advise_huge_pages(void* block) {
#if defined(MADV_HUGEPAGE)
  (void)madvise(block, GreenSlabs::kBlockSize, MADV_HUGEPAGE);
#else
  (void)block;
#endif
}

} // namespace

void GreenSlabs::release_block(Block* block, std::uint32_t count) {
  if (block->slabs.fetch_sub(count, std::memory_order_acq_rel) != count) return;
  ::operator delete (block->memory, std::align_val_t{kBlockSize});
  delete block;
}

void GreenSlabs::free_slab(Slab* slab) {
  if (slab->block != nullptr) {
    release_block(slab->block, 1);
  } else {
    ::operator delete (slab, std::align_val_t{kSlabSize});
  }
}

GreenSlabs::~GreenSlabs() {
  close_current();
  close_block();
}

void* GreenSlabs::new_slab_storage(Block*& block) {
  if (!in_blocks_) {
    block = nullptr;
    return ::operator new (kSlabSize, std::align_val_t{kSlabSize});
  }
  constexpr std::uint32_t kSlabsPerBlock = kBlockSize / kSlabSize;
  if (block_ == nullptr || carved_ == kSlabsPerBlock) {
    close_block();
    void* memory = ::operator new (kBlockSize, std::align_val_t{kBlockSize});
    advise_huge_pages(memory);
    block_ = new Block{{kHold}, memory};
    carved_ = 0;
  }
  block = block_;
  return static_cast<char*>(block_->memory) + std::size_t{carved_++} * kSlabSize;
}

void GreenSlabs::close_block() {
  if (block_ == nullptr) return;
  // The hold goes, the slabs carved out stay counted; those already given up are gone.
  release_block(block_, kHold - carved_);
  block_ = nullptr;
}

void* GreenSlabs::allocate_in_new_slab(std::size_t bytes) {
  static_assert(sizeof(Slab) <= kHeader);
  static_assert(kAlign == 8, "allocate rounds to 8 inline");
  bytes = round_up(bytes);
  if (bytes > kMaxElement) return nullptr;
  if (current_ == nullptr || used_ + bytes > kSlabSize) {
    close_current();
    Block* block = nullptr;
    void* raw = new_slab_storage(block);
    current_ = new (raw) Slab{{kHold}, block};
    used_ = kHeader;
    allocated_ = 0;
  }
  void* element = reinterpret_cast<char*>(current_) + used_;
  used_ += bytes;
  ++allocated_;
  return element;
}

void GreenSlabs::close_current() {
  if (current_ == nullptr) return;
  // The hold goes, the elements carved out stay counted; those already given up are gone.
  if (current_->live.fetch_sub(kHold - allocated_, std::memory_order_acq_rel) ==
      kHold - allocated_) {
    free_slab(current_);
  }
  current_ = nullptr;
}

void GreenSlabs::release_many(const void* slab, std::uint32_t count) {
  auto* s = const_cast<Slab*>(static_cast<const Slab*>(slab));
  if (s->live.fetch_sub(count, std::memory_order_acq_rel) == count) free_slab(s);
}

} // namespace quorvel::tree
