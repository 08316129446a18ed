# Starts a private AMQP broker on 127.0.0.1 for the tests and the demo; sourced by the
# scripts. Exports QARVEL_TEST_AMQP_HOST/PORT (guest/guest on loopback only).
#
# QARVEL_TEST_AMQP_PORT (5679), QARVEL_TEST_AMQP_NODE (qarveltest@localhost) and
# QARVEL_TEST_AMQP_DIST_PORT (the node's distribution port, the AMQP port + 20000) choose
# where it listens; a broker already running as that node is used as it is.
#
# qarvel_broker_start returns at once (the broker boots in the background, which can take
# a minute); qarvel_broker_wait waits until it answers, or says why it ended. qarvel_broker_stop
# stops the broker this shell started, and only that one.
#
# No Erlang tool (rabbitmqctl) runs: each starts an Erlang VM of its own, which takes seconds,
# and listens on a port of 35672-35682, where it races a broker whose ports lie there. What the
# scripts need they read from the port mapper (`epmd -names`), the AMQP port and the broker's
# output, and they stop the broker by a signal, which RabbitMQ takes as a clean stop.
qarvel_broker_port=${QARVEL_TEST_AMQP_PORT:-5679}
qarvel_broker_node=${QARVEL_TEST_AMQP_NODE:-qarveltest@localhost}
qarvel_broker_dist_port=${QARVEL_TEST_AMQP_DIST_PORT:-$((qarvel_broker_port + 20000))}
qarvel_broker_dir=""

# Whether the node's name is registered with the port mapper (a broker that runs or boots).
qarvel_broker_registered() {
  command -v epmd >/dev/null 2>&1 &&
    epmd -names 2>/dev/null | grep -q "^name ${qarvel_broker_node%%@*} at port [0-9]*\$"
}

# Whether an AMQP 0-9-1 server answers on the port: sent the protocol header, it opens the
# connection with Connection.Start (a method frame on channel 0, class 10, method 10).
qarvel_broker_answers() {
  python3 - "$qarvel_broker_port" <<'PY'
import socket, sys
try:
    with socket.create_connection(("127.0.0.1", int(sys.argv[1])), timeout=2) as s:
        s.settimeout(2)
        s.sendall(b"AMQP\x00\x00\x09\x01")
        head = b""
        while len(head) < 11:
            piece = s.recv(11 - len(head))
            if not piece:
                break
            head += piece
except OSError:
    sys.exit(1)
sys.exit(0 if len(head) == 11 and head[0] == 1 and head[1:3] == b"\0\0" and head[7:11] == b"\0\x0a\0\x0a" else 1)
PY
}

# Whether another program holds the port on 127.0.0.1 (a bind there fails as in use).
qarvel_broker_port_taken() {
  python3 - "$1" <<'PY'
import errno, socket, sys
s = socket.socket()
try:
    s.bind(("127.0.0.1", int(sys.argv[1])))
except OSError as e:
    sys.exit(0 if e.errno == errno.EADDRINUSE else 1)
finally:
    s.close()
sys.exit(1)
PY
}

# Names each of the broker's ports that another program holds, with the variable that
# chooses another.
qarvel_broker_say_taken_ports() {
  if qarvel_broker_port_taken "$qarvel_broker_port"; then
    echo "The AMQP port $qarvel_broker_port is taken by another program: QARVEL_TEST_AMQP_PORT chooses another." >&2
  fi
  if qarvel_broker_port_taken "$qarvel_broker_dist_port"; then
    echo "The broker's distribution port $qarvel_broker_dist_port is taken by another program: QARVEL_TEST_AMQP_DIST_PORT chooses another." >&2
  fi
}

# Whether the process runs (one that ended and was not yet waited for does not).
qarvel_broker_running() {
  local stat
  { read -r stat < "/proc/$1/stat"; } 2>/dev/null || return 1
  stat=${stat##*) }
  [ "${stat%% *}" != Z ]
}

# The processes of a process group: the broker's start script and its Erlang VM (the VM's
# helper programs run in sessions of their own and end with it).
qarvel_broker_group() {
  local stat line state parent group
  for stat in /proc/[0-9]*/stat; do
    { read -r line < "$stat"; } 2>/dev/null || continue
    read -r state parent group _ <<< "${line##*) }"
    if [ "$group" = "$1" ]; then
      stat=${stat#/proc/}
      echo "${stat%/stat}"
    fi
  done
}

qarvel_broker_start() {
  if ! command -v rabbitmq-server >/dev/null 2>&1; then
    echo "rabbitmq-server is missing: AMQP tests will fail" >&2
    return 1
  fi
  if qarvel_broker_registered; then
    qarvel_broker_export
    return 0
  fi
  # The folder and its files belong to the user the server runs as, and to nobody else. It
  # lies in the temporary folder the user gives (TMPDIR, else /tmp), as do the server's
  # output and process id beside it; qarvel_broker_stop removes them.
  qarvel_broker_dir=$(mktemp -d --tmpdir qarvel-broker.XXXXXX) || { qarvel_broker_dir=""; return 1; }
  chmod 700 "$qarvel_broker_dir"
  echo '[].' > "$qarvel_broker_dir/enabled_plugins"
  printf 'listeners.tcp.default = 127.0.0.1:%s\nloopback_users = none\n' "$qarvel_broker_port" \
    > "$qarvel_broker_dir/rabbitmq.conf"
  chmod 600 "$qarvel_broker_dir"/*
  # As root the server runs as the rabbitmq user (setpriv keeps it in this script's process
  # group, which su would not); anyone else runs it as themselves.
  local server=(/usr/lib/rabbitmq/bin/rabbitmq-server)
  local home=$HOME
  if [ "$(id -u)" -eq 0 ] && id -u rabbitmq >/dev/null 2>&1; then
    local as_rabbitmq=(setpriv --reuid=rabbitmq --regid=rabbitmq --init-groups)
    chown -R rabbitmq:rabbitmq "$qarvel_broker_dir"
    server=("${as_rabbitmq[@]}" "${server[@]}")
    home=$(getent passwd rabbitmq | cut -d: -f6)
    if ! "${as_rabbitmq[@]}" test -w "$qarvel_broker_dir"; then
      echo "The AMQP broker runs as the user rabbitmq, who cannot reach $qarvel_broker_dir: give TMPDIR a folder every user may pass through." >&2
      rm -rf "$qarvel_broker_dir"
      qarvel_broker_dir=""
      return 1
    fi
  fi
  (
    export HOME=$home RABBITMQ_NODENAME=$qarvel_broker_node RABBITMQ_NODE_IP_ADDRESS=127.0.0.1 \
      RABBITMQ_NODE_PORT=$qarvel_broker_port RABBITMQ_DIST_PORT=$qarvel_broker_dist_port \
      RABBITMQ_MNESIA_BASE=$qarvel_broker_dir/mnesia RABBITMQ_LOG_BASE=$qarvel_broker_dir/log \
      RABBITMQ_ENABLED_PLUGINS_FILE=$qarvel_broker_dir/enabled_plugins \
      RABBITMQ_CONFIG_FILE=$qarvel_broker_dir/rabbitmq ERL_EPMD_ADDRESS=127.0.0.1 \
      RABBITMQ_SERVER_ADDITIONAL_ERL_ARGS="-kernel inet_dist_use_interface {127,0,0,1}"
    # Its own process group, so that a broker still booting can be stopped as a whole. The
    # process is RabbitMQ's start script, which runs the Erlang VM and hands it SIGTERM.
    # The server's output goes to a file of the invoking user beside the folder.
    cd /
    setsid "${server[@]}" > "$qarvel_broker_dir.out" 2>&1 < /dev/null &
    echo $! > "$qarvel_broker_dir.pid"
  )
}

# What the broker this shell started last wrote: from its boot failure on, else its last lines.
qarvel_broker_last_lines() {
  local out=$qarvel_broker_dir.out
  if grep -q "BOOT FAILED" "$out" 2>/dev/null; then
    sed -n '/BOOT FAILED/,$p' "$out" | grep -v '^[[:space:]]*$' | head -n 20
  else
    grep -v '^[[:space:]]*$' "$out" 2>/dev/null | tail -n 20
  fi
}

# Waits up to 90 s until the broker answers. A broker this shell started is waited for until
# it says its start is complete (a port that answers sooner may be another program's); one
# that ends meanwhile is told at once, with its last lines.
qarvel_broker_wait() {
  local pid="" i
  if [ -n "$qarvel_broker_dir" ]; then
    pid=$(cat "$qarvel_broker_dir.pid" 2>/dev/null || true)
  fi
  for i in $(seq 1 180); do
    if [ -n "$pid" ] && ! qarvel_broker_running "$pid"; then
      echo "The AMQP broker ended while it started (port $qarvel_broker_port, distribution port $qarvel_broker_dist_port, node $qarvel_broker_node); it wrote:" >&2
      qarvel_broker_last_lines | sed 's/^/  /' >&2
      qarvel_broker_say_taken_ports
      return 1
    fi
    if { [ -z "$pid" ] || grep -q "Starting broker\.\.\. completed" "$qarvel_broker_dir.out" 2>/dev/null; } &&
      qarvel_broker_answers; then
      qarvel_broker_export
      return 0
    fi
    sleep 0.5
  done
  echo "The AMQP broker did not answer on port $qarvel_broker_port within 90 s${pid:+; it wrote:}" >&2
  if [ -n "$pid" ]; then
    qarvel_broker_last_lines | sed 's/^/  /' >&2
  fi
  qarvel_broker_say_taken_ports
  return 1
}

qarvel_broker_export() {
  export QARVEL_TEST_AMQP_HOST=127.0.0.1
  export QARVEL_TEST_AMQP_PORT=$qarvel_broker_port
}

# Stops the broker started by qarvel_broker_start in this shell (a broker that was already
# running when it was called is left alone), waits for its end and removes its folder.
qarvel_broker_stop() {
  [ -n "$qarvel_broker_dir" ] || return 0
  local group i pid running members
  group=$(cat "$qarvel_broker_dir.pid" 2>/dev/null || true)
  if [ -n "$group" ]; then
    # RabbitMQ's start script hands SIGTERM to the Erlang VM, which stops the broker cleanly
    # (a broker still booting too) and ends; the script ends with it. Both are waited for.
    members=$(qarvel_broker_group "$group")
    kill -TERM "$group" 2>/dev/null || true
    for i in $(seq 1 300); do
      running=""
      for pid in $members; do
        qarvel_broker_running "$pid" && running=1
      done
      [ -n "$running" ] || break
      sleep 0.1
    done
    if [ -n "$running" ]; then
      echo "The AMQP broker did not end within 30 s of being asked to: killed." >&2
      kill -KILL -- "-$group" 2>/dev/null || true
    fi
  fi
  rm -rf "$qarvel_broker_dir" "$qarvel_broker_dir.out" "$qarvel_broker_dir.pid"
  qarvel_broker_dir=""
}
