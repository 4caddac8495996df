// The reading commands of tova: a workbook's cells as text, and a file's type.
#pragma once

// tova dump FILE [--sheet NAME] [--formatted] [--csv]: exit status 0, 1 when
// the book cannot be read, 2 for bad arguments.
int dump_workbook(int argc, char** argv);

// tova type FILE: the type code pel_file_type gives the file.
int print_file_type(int argc, char** argv);
