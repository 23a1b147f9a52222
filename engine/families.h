// The rule families of the chain: each takes the box, its isolated shape
// (box-local coordinates, paper 248 outside the character) and the grey
// threshold, records weighted candidates in the box and returns a code or
// NOT_RECOGNIZED. The families live in engine/families/, each file named by
// the characters it reads (given after each function below); they all read
// the vocabulary of engine/rules.h.
#pragma once

#include "core/box.h"

using rule_family = charcode (*)(box* b, pixmap* shape, int cs);

charcode ocr1(box* b, pixmap* shape, int cs);    // quick rule for l: l_quick.cpp
charcode ocr0p1(box* b, pixmap* shape, int cs);  // e f: e_f.cpp
charcode ocr0p2(box* b, pixmap* shape, int cs);  // B b D d F: b_d_f.cpp
charcode ocr0p3(box* b, pixmap* shape, int cs);  // u U micro v V r R m: u_v_r_m.cpp
charcode ocr0p4(box* b, pixmap* shape, int cs);  // T t s S g G: t_s_g.cpp
charcode ocr0p5(box* b, pixmap* shape, int cs);  // x X y Y z Z: x_y_z.cpp
charcode ocr0p6(box* b, pixmap* shape, int cs);  // E w W A a G c C: e_w_a_c.cpp
charcode ocr0p7(box* b, pixmap* shape, int cs);  // L o O p P Q q: l_o_p_q.cpp, i j I J: i_j.cpp
charcode ocr0p8(box* b, pixmap* shape, int cs);  // M n N: m_n.cpp, h H k K: h_k.cpp
charcode ocr0n(box* b, pixmap* shape, int cs);   // 5 1 2 3 4: digits_12345.cpp, 6 7 8 9 0: digits_67890.cpp
charcode ocr0p9(box* b, pixmap* shape, int cs);  // g sharp-s brackets / \ + $: g_sharp_s_brackets.cpp,
                                                 // & ? ! * @ section: amp_question_star_at.cpp
charcode ocr0px(box* b, pixmap* shape, int cs);  // ff ae AE O/o-stroke cent euro C/c-cedilla # bullet | % Omega:
                                                 // ligatures_signs.cpp

// The quick rule's flag: set once a perfectly straight l was returned, it
// tightens the test for wide strokes. Tests reset it between cases. The flag
// is the calling thread's: a helper of the recognition loop starts from the
// main thread's value (ocr1_start_from) and asks afterwards whether the value
// decided a test (then the work depends on it).
int ocr1_vertical_detected();
void ocr1_reset();
void ocr1_start_from(int detected);
bool ocr1_flag_decided();
