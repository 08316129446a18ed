# Starts a private AMQP broker on 127.0.0.1 for the tests and the demo; sourced by the
# scripts. Exports QARVEL_TEST_AMQP_HOST/PORT (guest/guest on loopback only).
#
# QARVEL_TEST_AMQP_PORT (5679), QARVEL_TEST_AMQP_NODE (qarveltest@localhost) and
# QARVEL_TEST_AMQP_DIST_PORT (the node's distribution port, the AMQP port + 20000) choose
# where it listens; a broker already answering as that node is used as it is.
#
# qarvel_broker_start returns at once (the broker boots in the background, which can take
# a minute); qarvel_broker_wait waits until it answers. qarvel_broker_stop stops the broker
# this shell started, and only that one.
qarvel_broker_port=${QARVEL_TEST_AMQP_PORT:-5679}
qarvel_broker_node=${QARVEL_TEST_AMQP_NODE:-qarveltest@localhost}
qarvel_broker_dist_port=${QARVEL_TEST_AMQP_DIST_PORT:-$((qarvel_broker_port + 20000))}
qarvel_broker_dir=""

# Debian's rabbitmqctl wrapper serves root and the rabbitmq user only; others call the tool
# itself.
qarvel_broker_ctl() {
  if [ "$(id -u)" -eq 0 ] || [ ! -x /usr/lib/rabbitmq/bin/rabbitmqctl ]; then
    rabbitmqctl -n "$qarvel_broker_node" "$@"
  else
    /usr/lib/rabbitmq/bin/rabbitmqctl -n "$qarvel_broker_node" "$@"
  fi
}

qarvel_broker_ping() {
  qarvel_broker_ctl -q ping >/dev/null 2>&1
}

qarvel_broker_start() {
  if ! command -v rabbitmq-server >/dev/null 2>&1; then
    echo "rabbitmq-server is missing: AMQP tests will fail" >&2
    return 1
  fi
  if qarvel_broker_ping; then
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
    # Its own process group, so that a broker still booting can be stopped as a whole.
    # The server's output goes to a file of the invoking user beside the folder.
    cd /
    setsid "${server[@]}" > "$qarvel_broker_dir.out" 2>&1 < /dev/null &
    echo $! > "$qarvel_broker_dir.pid"
  )
}

qarvel_broker_wait() {
  local i
  for i in $(seq 1 90); do
    # The node answers a ping before its AMQP listener is open: wait for both.
    if qarvel_broker_ping && (exec 3<>"/dev/tcp/127.0.0.1/$qarvel_broker_port") 2>/dev/null; then
      qarvel_broker_export
      return 0
    fi
    sleep 1
  done
  echo "The AMQP broker did not start; see ${qarvel_broker_dir:-?}.out" >&2
  return 1
}

qarvel_broker_export() {
  export QARVEL_TEST_AMQP_HOST=127.0.0.1
  export QARVEL_TEST_AMQP_PORT=$qarvel_broker_port
}

# Stops the broker started by qarvel_broker_start in this shell (a broker that was already
# running when it was called is left alone) and removes its folder.
qarvel_broker_stop() {
  [ -n "$qarvel_broker_dir" ] || return 0
  # A node that does not answer refuses the stop as soon as it would refuse a ping.
  qarvel_broker_ctl -q stop >/dev/null 2>&1 || true
  # A broker that has not finished booting does not answer: end its process group.
  local group i
  group=$(cat "$qarvel_broker_dir.pid" 2>/dev/null || true)
  if [ -n "$group" ] && kill -0 -- "-$group" 2>/dev/null; then
    kill -TERM -- "-$group" 2>/dev/null || true
    for i in $(seq 1 50); do
      kill -0 -- "-$group" 2>/dev/null || break
      sleep 0.2
    done
    kill -KILL -- "-$group" 2>/dev/null || true
  fi
  rm -rf "$qarvel_broker_dir" "$qarvel_broker_dir.out" "$qarvel_broker_dir.pid"
  qarvel_broker_dir=""
}
