// The rule families of the chain: each takes the box, its isolated shape
// (box-local coordinates, paper 248 outside the character) and the grey
// threshold, records weighted candidates in the box and returns a code or
// NOT_RECOGNIZED. Each family lives in its own source file.
#pragma once

#include "core/box.h"

using rule_family = charcode (*)(box* b, pixmap* shape, int cs);

charcode ocr1(box* b, pixmap* shape, int cs);    // quick rule for l
charcode ocr0p1(box* b, pixmap* shape, int cs);  // e f
charcode ocr0p2(box* b, pixmap* shape, int cs);  // B b D d F
charcode ocr0p3(box* b, pixmap* shape, int cs);  // u U micro v V r R m
charcode ocr0p4(box* b, pixmap* shape, int cs);  // T t s S g G
charcode ocr0p5(box* b, pixmap* shape, int cs);  // x X y Y z Z
charcode ocr0p6(box* b, pixmap* shape, int cs);  // E w W A a G c C
charcode ocr0p7(box* b, pixmap* shape, int cs);  // L o O p P Q q, i j I J
charcode ocr0p8(box* b, pixmap* shape, int cs);  // M n N, h H k K
charcode ocr0n(box* b, pixmap* shape, int cs);   // digits
charcode ocr0p9(box* b, pixmap* shape, int cs);  // g, sharp s, brackets, + $, & ? ! * @ section
charcode ocr0px(box* b, pixmap* shape, int cs);  // ligatures and special signs

// The quick rule's flag: set once a perfectly straight l was returned, it
// tightens the test for wide strokes. Tests reset it between cases.
int ocr1_vertical_detected();
void ocr1_reset();
