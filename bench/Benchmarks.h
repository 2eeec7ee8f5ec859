#pragma once

// Benchmarks of the program; each prints one BENCH line.

// 1,000 rent receipts rendered to one PDF file.
void benchQuittances();
