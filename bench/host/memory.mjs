// Memory of a program and every process it started, from /proc: PSS per process, split into the
// kinds that tell where it goes (anonymous, the C heap, shared memory, file-backed).
import { readFileSync, readdirSync } from 'node:fs';

/** The pid `root` and all its descendants. */
export function descendants(root) {
  const parent = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      parent.set(Number(entry), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch { /* the process ended meanwhile */ }
  }
  const found = [root];
  for (let i = 0; i < found.length; i++)
    for (const [pid, ppid] of parent) if (ppid === found[i]) found.push(pid);
  return found;
}

// WebKit's helpers by their (truncated) command names; everything else is the program itself.
function role(pid, root) {
  if (pid === root) return 'program';
  const comm = readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
  if (comm.startsWith('WebKitWebProces')) return 'web';
  if (comm.startsWith('WebKitNetworkPr')) return 'network';
  if (comm.startsWith('WebKitGPUProces')) return 'gpu';
  return 'other';
}

const kib = (text, field) => Number(new RegExp(`^${field}:\\s+(\\d+)`, 'm').exec(text)?.[1] ?? 0);

// PSS of the mappings of one process by what backs them: the brk heap, shared memory (memfd and
// /dev/shm: the buffers handed between processes), and the GPU device.
function mappingShares(pid) {
  const shares = { heap: 0, shm: 0, gpu: 0 };
  let kind = null;
  for (const line of readFileSync(`/proc/${pid}/smaps`, 'utf8').split('\n')) {
    const header = /^[0-9a-f]+-[0-9a-f]+ \S+ \S+ \S+ \S+\s*(.*)$/.exec(line);
    if (header) {
      const name = header[1];
      kind = name === '[heap]' ? 'heap' : /^\/memfd:|^\/dev\/shm\/|\(deleted\)$/.test(name) ? 'shm'
        : name.startsWith('/dev/dri') ? 'gpu' : null;
      continue;
    }
    if (kind && line.startsWith('Pss:')) shares[kind] += Number(/(\d+)/.exec(line)[1]);
  }
  return shares;
}

/**
 * PSS in MiB of `root` and its descendants: the sum, and per role (program, web, network, gpu,
 * other) the total, anonymous, file-backed, shared-memory, heap and GPU-device parts.
 */
export function measureMemory(root) {
  const roles = {};
  let total = 0;
  for (const pid of descendants(root)) {
    try {
      const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
      const shares = mappingShares(pid);
      const r = (roles[role(pid, root)] ??= { pss: 0, anon: 0, file: 0, shmem: 0, heap: 0, shm: 0, gpu: 0 });
      r.pss += kib(rollup, 'Pss') / 1024;
      r.anon += kib(rollup, 'Pss_Anon') / 1024;
      r.file += kib(rollup, 'Pss_File') / 1024;
      r.shmem += kib(rollup, 'Pss_Shmem') / 1024;
      r.heap += shares.heap / 1024;
      r.shm += shares.shm / 1024;
      r.gpu += shares.gpu / 1024;
      total += kib(rollup, 'Pss') / 1024;
    } catch { /* gone */ }
  }
  return { total, roles };
}
