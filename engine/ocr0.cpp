/*
 * Names one box by trying rules in a fixed order until one settles it. Punctuation, the quick rule
 * and the digits-only mode return their code directly. The families instead leave weighted
 * candidates in the box, and the final choice weighs these against the last family's answer.
 */
#include "engine/ocr0.h"

#include <cstdio>

#include "core/ahead.h"
#include "core/job.h"

rule_chain_table default_rule_chain() {
  return rule_chain_table{
      ocr1, {ocr0p1, ocr0p2, ocr0p3, ocr0p4, ocr0p5, ocr0p6, ocr0p7, ocr0p8, ocr0n, ocr0p9, ocr0px}, ocr0n};
}

rule_chain_table rule_chain = default_rule_chain();

namespace {

bool is_sure(const box* b, charcode r) {
  return r != NOT_RECOGNIZED && b->cand_count > 0 && b->cand_weight[0] > 99;
}

bool is_candidate(const box* b, charcode code) {
  for (int i = 0; i < b->cand_count; i++)
    if (b->cand_code[i] == code) return true;
  return false;
}

charcode final_choice(box* b, charcode r) {
  if (b->cand_count == 0 && r != NOT_RECOGNIZED) ahead::report("<!--ERROR 576-->");
  // Over 95 the first candidate wins even when the last family returned NOT_RECOGNIZED: 96 is
  // enough, 95 is not.
  if (b->cand_count > 0 && b->cand_weight[0] > 95) {
    r = b->cand_code[0];
    b->c = r;
  }
  if (b->cand_count > 0 && is_candidate(b, r)) r = b->cand_code[0];
  return r;
}

}  // namespace

charcode ocr0(box* b, pixmap* shape, int cs) {
  const charcode sign = ocr0_punctuation(b, shape, cs);
  if (sign != NOT_RECOGNIZED) return sign;
  if (JOB->only_numbers) return rule_chain.digits(b, shape, cs);

  const charcode quick = rule_chain.quick(b, shape, cs);
  if (quick != NOT_RECOGNIZED) return quick;

  charcode r = NOT_RECOGNIZED;
  for (rule_family family : rule_chain.families) {
    r = family(b, shape, cs);
    if (is_sure(b, r)) break;
  }
  return final_choice(b, r);
}
