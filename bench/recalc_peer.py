"""A model of the benchmark's workloads in plain Python, as the peer of
recalc_bench: prints the seconds each workload takes to compute."""
import sys
import time


def chain(n):
    values = [1.0]
    for _ in range(n - 1):
        values.append(values[-1] + 1)
    return values[-1]


def vlookups(rows, lookups):
    keys = [f"K{i}" for i in range(rows)]
    table = {}
    for i, key in enumerate(keys):
        table.setdefault(key.upper(), i * 2.5)
    return sum(table[keys[(j * 7) % rows].upper()] for j in range(lookups))


def sumifs(rows, formulas):
    groups = {}
    for i in range(rows):
        groups[i % 100] = groups.get(i % 100, 0.0) + i
    return sum(groups.get(j % 100, 0.0) for j in range(formulas))


WORKLOADS = {"chain": lambda n: chain(n), "vlookup": lambda n: vlookups(10000, n), "sumif": lambda n: sumifs(10000, n)}

if __name__ == "__main__":
    name, count = sys.argv[1], int(sys.argv[2])
    start = time.perf_counter()
    WORKLOADS[name](count)
    print(f"{time.perf_counter() - start:.6f}")
