# Layer 3: what the backups copied.
# One file a line (source and header); new files are appended here.
set(statistics_sources
    statistics/CopyStatistics.cpp statistics/CopyStatistics.h
)
