// The automatic grey threshold (Otsu's method) and the contrast
// normalisation around a threshold that puts ink in 0..149, paper in 176..255.
// A window whose paper is not clearly lighter than its ink holds only noise
// and becomes one grey (paper when it is light on average).
#pragma once

int otsu(const unsigned char* image, int rows, int stride, int x0, int y0, int width, int height, int verbose);
int thresholding(unsigned char* image, int rows, int stride, int x0, int y0, int width, int height, int threshold);
