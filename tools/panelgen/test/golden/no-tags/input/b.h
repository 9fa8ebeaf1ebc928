// b.h, written by hand: no tags here.
