#include "app/entry.hpp"

int main(int argc, char** argv) { return quorvel::app::run(argc, argv); }
